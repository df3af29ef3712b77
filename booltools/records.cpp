// Record allocation and creation in the work data base: table growth, records taken from
// the released lists or fresh, new edges and vertices, and the release of a vertex.

#include <algorithm>
#include <limits>
#include <string>

#include "booltools/booltools.h"
#include "booltools/state.h"
#include "platform/rt.h"
#include "platform/sysserv.h"
#include "shared/copy.h"
#include "shared/trace.h"
#include "workbase/records.h"

namespace bt {
// Each list is a chain through the released records themselves, by IAJEL for edges and I4PSUI for
// vertices, with 0 as its end. istdps pushes vertices and istali takes records off.
I4 AreFreeList = 0;
I4 PntFreeList = 0;

// A table is never shrunk, and on refusal its descriptor is unchanged. Growth may move the
// records, so references taken before it must be fetched again.
bool growTable(Entity e, I8 capacity) {
  TableDescriptor& d = wb::table(e);
  if (capacity <= d.ILM) return true;
  // The product is formed in 64 bits because altes takes a 32-bit count: 300,000,000 records of 10
  // words would need 3,000,000,000 and are refused.
  const I8 words = capacity * wb::recordWords(e);
  if (words > std::numeric_limits<I4>::max()) return false;
  // Both values must be taken before JIT and IRX change, since recordAddress gives the new place
  // afterwards and the inline records could no longer be found for the copy.
  const bool leavesInline = wb::inlineTable(e) && d.IRX == 0;
  const std::byte* inlineRecords = wb::recordAddress(e, 1);
  I4 position = d.JIT, handle = d.IRX;
  if (altes(wb::baseArea(e), 3, static_cast<I4>(words), position, handle) != 0) return false;
  d.JIT = position;
  d.IRX = handle;
  d.ILM = static_cast<I4>(capacity);
  if (leavesInline && d.NBX > 0)
    work::copyBytes(inlineRecords, I8(d.NBX) * wb::recordWords(e) * 8, wb::recordAddress(e, 1));
  return true;
}
}  // namespace bt

namespace {

// Failure stage of a refused growth, by entity code (LOO is 4, FAC 5).
I4 growthStage(Entity e) {
  switch (e) {
    case Entity::FON: return 1;
    case Entity::ARE: return 2;
    case Entity::PNT: return 3;
    case Entity::FAC: return 5;
    case Entity::LOO: return 4;
    case Entity::DOM: return 6;
    case Entity::VOL: return 7;
  }
  return 8;
}

// Table e holds room for `more` records beyond NBX.
bool hasRoom(Entity e, I4 more) {
  // The sum is widened to 64 bits so that a large request cannot wrap round and seem to fit.
  const TableDescriptor& d = wb::table(e);
  return I8(d.NBX) + more <= d.ILM;
}

// Grows table e to room for `more` records beyond NBX.  False when the host refuses.
bool makeRoom(Entity e, I4 more) {
  // grownCapacity gets the least size needed and a roomier one that at least doubles the table.
  // With 100 records in a full table of 100 and one more wanted, these are 101 and 200.
  const TableDescriptor& d = wb::table(e);
  if (hasRoom(e, more)) return true;
  return bt::growTable(e, bt::grownCapacity(I8(d.NBX) + more, I8(d.ILM) + std::max<I8>(d.ILM, more)));
}

// An edge that does not exist has no ends, so stale edge numbers may be passed.
bool isEndOf(I4 vertex, I4 edge) {
  if (!wb::exists(Entity::ARE, edge)) return false;
  const AreRecord& a = wb::are(edge);
  return a.I4AEX1 == vertex || a.I4AEX2 == vertex;
}

}  // namespace

extern "C" {

// Room is made but no record is taken: NBX stays put. Each entry is measured from the same NBX, so
// asking for 3 and then 5 edges ensures room for 5, not 8. Tables grown before a failing entry
// stay grown.
I4 istall(cI nt, const I4* types, const I4* numbers, I ier) {
  ier = 0;
  for (I4 i = 0; i < nt; ++i) {
    const I4 type = types[i];
    if (!wb::validEntity(type)) {
      ier = 4;
      trace::failure(trace::stepHundred(8, ier), "ISTALL  ");
      return 1;
    }
    const Entity e = static_cast<Entity>(type);
    if (!makeRoom(e, numbers[i])) {
      ier = ier::kAllocationRefused;
      trace::failure(trace::stepHundred(growthStage(e), ier), "ISTALL  ");
      return 1;
    }
  }
  return 0;
}

I4 istali(cI type, I index, I ier) {
  const bool reuse = bt::debugSwitch(1) != 2;
  ier = 0;
  const I4 t = type;
  if (reuse && (t == static_cast<I4>(Entity::ARE) || t == static_cast<I4>(Entity::PNT))) {
    const bool edges = t == static_cast<I4>(Entity::ARE);
    // head is a reference, so assigning it below updates the global list itself.
    I4& head = edges ? bt::AreFreeList : bt::PntFreeList;
    if (head != 0) {
      const Entity e = static_cast<Entity>(t);
      const I4 h = head;
      if (wb::exists(e, h)) {
        const I4 link = edges ? wb::are(h).IAJEL : wb::pnt(h).I4PSUI;
        // The link is checked before it becomes the new head. If the head is 7 and record 7 links
        // to 3, index is 7 and the head becomes 3. The record keeps its old contents, so the
        // caller must fill it.
        if (link >= 0 && link <= wb::table(e).NBX) {
          head = link;
          index = h;
          return 0;
        }
      }
      head = 0;  // a stale list is dropped
    }
  }
  // A table with room takes the record at once, as istall would leave it.
  if (wb::validEntity(t) && hasRoom(static_cast<Entity>(t), 1)) {
    index = ++wb::table(static_cast<Entity>(t)).NBX;
    return 0;
  }
  const I4 one = 1;
  // An invalid type also arrives here, because the shortcut above passes it by; istall then
  // refuses it with code 4.
  if (istall(1, &t, &one, ier) != 0) {
    index = 0;
    trace::failure(trace::ierHundred(ier, 1), "ISTALI;");
    return 1;
  }
  index = ++wb::table(static_cast<Entity>(t)).NBX;
  return 0;
}

I4 istnas(I created, cI source, I ier) {
  const I4 from = source;
  ier = 0;
  if (from != 0) {
    if (!wb::exists(Entity::ARE, from)) {
      created = 0;
      ier = ier::kIndexOutOfRange;
      return 1;
    }
    // A deleted source is refused before a record is taken.
    if (wb::are(from).I4ANL == -1) {
      created = 0;
      ier = -1;
      trace::failure(-98, "ISTNAS;");
      return 1;
    }
  }
  I4 edge = 0;
  if (istali(static_cast<I4>(Entity::ARE), edge, ier) != 0) {
    created = 0;
    trace::failure(trace::ierHundred(ier, 1), "ISTNAS;");
    return 1;
  }
  // This reference is taken after istali, which may move the table, and the source is looked up
  // afresh for the same reason. The reset clears what a reused record still holds. Ends and
  // neighbour links are not inherited from the source.
  AreRecord& a = wb::are(edge);
  a = AreRecord{};
  a.I2AVIF = 2;
  if (from != 0) {
    const AreRecord& s = wb::are(from);
    a.IAJELO = s.IAJELO;
    a.I4AS1 = s.I4AS1;
    a.I4AZM = s.I4AZM;
    a.I2AROL = s.I2AROL;
  }
  created = edge;
  return 0;
}

I4 istnps(I created, cI source, I ier) {
  const I4 from = source;
  ier = 0;
  if (from != 0 && !wb::exists(Entity::PNT, from)) {
    created = 0;
    ier = ier::kIndexOutOfRange;
    return 1;
  }
  I4 vertex = 0;
  if (istali(static_cast<I4>(Entity::PNT), vertex, ier) != 0) {
    created = 0;
    trace::failure(trace::ierHundred(ier, 1), "ISTNPS;");
    return 1;
  }
  PntRecord& p = wb::pnt(vertex);
  if (from == 0) {
    p.I4PARE = 0;
    p.I4PEQU = 0;
    p.I4PEXT = 0;
    p.I4PSUI = 0;
    p.I4PTYP = 0;
  } else {
    // The new vertex enters the source's ring just after it: 5 -> 8 -> 5 with a new 9 made from 5
    // becomes 5 -> 9 -> 8 -> 5. I4PSUI starts at 0 because the copy is not yet in its edge's
    // chain.
    PntRecord& s = wb::pnt(from);
    p.I4PARE = s.I4PARE;
    p.I4PEQU = s.I4PEQU;
    p.I4PEXT = s.I4PEXT;
    p.I4PSUI = 0;
    p.I4PTYP = s.I4PTYP;
    s.I4PEQU = vertex;
  }
  created = vertex;
  return 0;
}

I4 istnar(cI pieceArg, cI supportArg, I created, I ier) {
  ier = 0;
  // Read before the tables grow: a caller may pass fields of an edge record.
  const I4 piece = pieceArg, support = supportArg;
  const I4 areCode = static_cast<I4>(Entity::ARE), pntCode = static_cast<I4>(Entity::PNT);
  const I4 one = 1, two = 2;
  TableDescriptor& edges = wb::areTable();
  TableDescriptor& vertices = wb::pntTable();
  // Room in both tables is secured before either count moves, so a refusal leaves no edge without
  // its vertices.
  if ((edges.NBX >= edges.ILM && istall(1, &areCode, &one, ier) != 0) ||
      (vertices.NBX + 2 > vertices.ILM && istall(1, &pntCode, &two, ier) != 0)) {
    trace::failure(ier + 1000, "ISTNAR ;");
    return 1;
  }
  // The records come from the ends of the tables, not from the released lists, so the two vertices
  // are always neighbours: with 12 vertices in the table they are 13 and 14.
  const I4 a = ++edges.NBX;
  const I4 s = vertices.NBX + 1, t = vertices.NBX + 2;
  vertices.NBX += 2;
  AreRecord& e = wb::are(a);
  e = AreRecord{};
  e.I4AS1 = support;
  e.I4AJUM = a;
  e.I4APRC = a;
  e.I4ASUI = a;
  e.I4AZM = piece;
  e.I4AEX1 = s;
  e.I4AEX2 = t;
  e.I2CODE = 2;
  e.I2AMOD = 1;
  e.I2AOK = 1;
  // Each vertex is a ring of one, linked to itself, which istdps takes as having no coincident
  // points.
  for (const I4 v : {s, t}) {
    PntRecord& p = wb::pnt(v);
    p.I4PARE = a;
    p.I4PEQU = v;
    p.I4PEXT = v == s ? -1 : -2;
    p.I4PSUI = 0;
    p.I4PTYP = 0;
  }
  created = a;
  return 0;
}

I4 istdps(cI point, I follow, I ier) {
  const bool verbose = bt::debugSwitch(1) == 2;
  const I4 p = point;
  follow = 0;
  ier = 0;
  if (p == 0) return 0;
  if (verbose) {
    rt::write(6, "A", {std::string(39, '-')});
    rt::writeFree(6, {" ISTDPS EFFACEMENT DE ", p});
  }
  if (!wb::exists(Entity::PNT, p)) {
    ier = ier::kIndexOutOfRange;
    return 1;
  }
  const I4 vertices = wb::pntTable().NBX;
  PntRecord& released = wb::pnt(p);
  const I4 edge = released.I4PARE;
  // Release marks both fields with -1, so releasing a vertex twice stops here. Pushing it again
  // would link the free list to itself.
  if (edge == -1 || released.I4PEXT == -1) return 0;
  // A vertex that still ends a live edge is kept: the call succeeds, changes nothing and leaves
  // follow at 0.
  const bool liveEdge = wb::exists(Entity::ARE, edge) && wb::are(edge).I4ASUI >= 0;
  if (liveEdge && isEndOf(p, edge)) return 0;

  // The ring of coincident points: find the member that links to p and the vertex the
  // caller may release next.  Nothing is changed before every walk has succeeded.
  I4 last = 0;
  I4 candidate = 0, candidateEdge = 0;
  bool spoilt = false;
  if (released.I4PEQU != p && released.I4PEQU != 0 && wb::exists(Entity::PNT, released.I4PEQU)) {
    I4 m = released.I4PEQU;
    for (I4 steps = 1;; ++steps) {
      // A ring cannot have more members than the table has vertices, so a longer walk is circling
      // without meeting p.
      if (steps > vertices) {
        ier = -1;
        trace::failure(-99, "ISTDPS;");
        return 1;
      }
      const PntRecord& member = wb::pnt(m);
      const I4 memberEdge = member.I4PARE;
      // A member that ends an edge keeps the point in use, wherever it stands in the ring.
      if (!spoilt) {
        if (isEndOf(m, memberEdge)) {
          spoilt = true;
        } else if (candidate == 0) {
          candidate = m;
          candidateEdge = memberEdge;
        } else if (memberEdge != candidateEdge && memberEdge != edge) {
          spoilt = true;
        }
      }
      const I4 link = member.I4PEQU;
      if (link == p || link <= 0 || link > vertices) {
        last = m;
        break;
      }
      m = link;
    }
  }

  // The chain of points on the edge.
  bool chainHead = false;
  I4 chainPrevious = 0;
  // The chain starts at the edge's I4APPR and runs through I4PSUI. If p is not found in it,
  // neither chain variable is set and the chain is left alone.
  if (wb::exists(Entity::ARE, edge) && wb::are(edge).I4APPR > 0 && !isEndOf(p, edge)) {
    const I4 head = wb::are(edge).I4APPR;
    if (head == p) {
      chainHead = true;
    } else {
      I4 q = head;
      for (I4 steps = 0; wb::exists(Entity::PNT, q); ++steps) {
        if (steps >= vertices) {
          ier = -1;
          trace::failure(-98, "ISTDPS;");
          return 1;
        }
        const I4 link = wb::pnt(q).I4PSUI;
        if (link == p) {
          chainPrevious = q;
          break;
        }
        if (link <= 0) break;
        q = link;
      }
    }
  }

  // The neighbours take over p's links before those fields are overwritten: ring 5 -> 8 -> 9 -> 5
  // becomes 8 -> 9 -> 8. I4PSUI in particular serves the edge's chain first and the released list
  // afterwards.
  if (last != 0) wb::pnt(last).I4PEQU = released.I4PEQU;
  if (chainHead) wb::are(edge).I4APPR = released.I4PSUI;
  if (chainPrevious != 0) wb::pnt(chainPrevious).I4PSUI = released.I4PSUI;
  released.I4PSUI = bt::PntFreeList;
  bt::PntFreeList = p;
  released.I4PEXT = -1;
  released.I4PARE = -1;
  released.I4PEQU = p;
  follow = spoilt ? 0 : candidate;
  return 0;
}

}  // extern "C"
