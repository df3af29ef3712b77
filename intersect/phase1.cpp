// The two surface steps of phase 1 of the Boolean for a pair of faces: the intersection
// curves of their supports, computed once per ordered support pair and served from the
// operation's store afterwards (isswxs), and the faces of one support carried over to a
// coincident support (isswxm).

#include <algorithm>
#include <cstring>
#include <string>

#include "shared/facelists.h"
#include "booltools/booltools.h"
#include "intersect/intersect.h"
#include "platform/rt.h"
#include "platform/sysserv.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "workbase/records.h"
#include "workbase/state.h"
#include "workbase/workbase.h"

namespace {

constexpr I4 kVerbose = 2;
constexpr I4 kStoreMargin = 400;  // words
constexpr I4 kRecordWords = 4;
constexpr I4 kOut = 6;

bool verbose() {
  I4 level = 0, code = 0;
  toudiss(0, 1, level, code);
  return level == kVerbose;
}
void equalsLine() { rt::write(kOut, "A", {std::string(51, '=')}); }

SupportPairRecord& pairRecord(const WorkArea& store, I4 number) {
  return *reinterpret_cast<SupportPairRecord*>(blk::dataWord(I8(store.start) + number - 1));
}
// The records of the chain from `head`, within the store's words in use; f answers false
// to stop.
template <class F>
void walkChain(const WorkArea& store, I4 head, F f) {
  const I4 records = store.count / kRecordWords;
  for (I4 r = head, steps = 0; r >= 1 && r + kRecordWords - 1 <= store.count && steps < records; ++steps) {
    SupportPairRecord& p = pairRecord(store, r);
    if (!f(p)) return;
    r = p.link;
  }
}

// A PieceTable with room for entries up to 3 d.
bool roomFor(PieceTable& t, I4 d) {
  if (t.handle != 0 && t.capacity >= (3 * d + 1) / 2) return true;
  return work::allocateWords(t.table(), 3 * d + 20);
}

// The stored curves of the pair (S1 on R1's chain, S2): found, and d curves in the tables.
I4 lookup(const WorkArea& store, FaceListEntry& r1, I4 s2, bool& found, I& n, PieceTable& t1, PieceTable& t2, I& ier) {
  I4 d = 0;
  bool refused = false;
  walkChain(store, r1.pairs, [&](SupportPairRecord& p) {
    if (p.otherSupport != s2) return true;
    found = true;
    if (p.ownPiece == 0) return true;
    ++d;
    n = d;
    if (!roomFor(t1, d) || !roomFor(t2, d)) {
      refused = true;
      return false;
    }
    work::entryI4(t1.table(), d) = p.ownPiece;
    work::entryI4(t2.table(), d) = p.otherPiece;
    return true;
  });
  if (refused) {
    ier = ier::kAllocationRefused;
    return 1;
  }
  if (found && d > 0) {
    I4 k = 0;
    walkChain(store, r1.pairs, [&](SupportPairRecord& p) {
      if (p.otherSupport != s2 || p.ownPiece == 0) return true;
      ++k;
      work::entryI4(t1.table(), d + k) = p.ownStart;
      work::entryI4(t1.table(), 2 * d + k) = p.ownEnd;
      work::entryI4(t2.table(), d + k) = p.otherStart;
      work::entryI4(t2.table(), 2 * d + k) = p.otherEnd;
      return k < d;
    });
  }
  return 0;
}

// Stores the N curves (N 0: one record saying the supports do not meet) on R1's chain.
I4 storePair(WorkArea& store, FaceListEntry& r1, I4 s2, I4 n, const PieceTable& t1, const PieceTable& t2, I& ier) {
  const I4 needed = kRecordWords * (n > 1 ? n : 1);
  if (store.handle == 0 || store.capacity < store.count + needed) {
    const I4 grown = std::max(2 * store.capacity, store.count + needed + kStoreMargin);
    if (!work::allocateWords(store.table(), grown)) {
      ier = ier::kAllocationRefused;
      return 1;
    }
  }
  auto append = [&](const SupportPairRecord& p) {
    const I4 number = store.count + 1;
    SupportPairRecord& r = pairRecord(store, number);
    r = p;
    r.link = r1.pairs;
    r1.pairs = number;
    store.count += kRecordWords;
  };
  if (n == 0) {
    append(SupportPairRecord{0, s2, 0, 0, 0, 0, 0, 0});
    return 0;
  }
  for (I4 i = 1; i <= n; ++i)
    append({0, s2, work::entryI4(t1.table(), i), work::entryI4(t2.table(), i), work::entryI4(t1.table(), n + i),
            work::entryI4(t1.table(), 2 * n + i), work::entryI4(t2.table(), n + i),
            work::entryI4(t2.table(), 2 * n + i)});
  return 0;
}

// ---- isswxm ----

// The support element of a face: ISJEL of the FON record of the first edge of its first
// loop; 0 when a link leaves its table.
I4 faceSupport(I4 f) {
  const I4 loop = wb::fac(f).I4FLPR;
  if (!wb::exists(Entity::LOO, loop)) return 0;
  const I4 edge = wb::loo(loop).I4LAPR;
  if (!wb::exists(Entity::ARE, edge)) return 0;
  const I4 fon = wb::are(edge).I4AS1;
  return wb::exists(Entity::FON, fon) ? wb::fon(fon).ISJEL : 0;
}

// An edge moved onto the new FON record; its model edge, when it has one, kept as the one
// it came from.
void moveEdge(AreRecord& a, I4 newFon) {
  a.I4AS1 = newFon;
  if (a.IAJEL != 0) {
    a.IAJELO = a.IAJEL;
    a.IAJEL = 0;
  }
}

// Every live entry of the two face lists, in list order.
template <class F>
void eachEntry(WorkArea* lists, F f) {
  for (int k = 0; k < 2; ++k) {
    I4 at = 0, next = 0, entry = 0;
    while (issz02(lists[k], at, next, entry) == 0) {
      f(entry);
      at = next;
    }
  }
}

}  // namespace

extern "C" {

void isswxs(cI entry1, cI entry2, WorkArea& store, I n, PieceTable& table1, PieceTable& table2, I ier) {
  const bool loud = verbose();
  FaceListEntry& e1 = facelist::entry(entry1);
  FaceListEntry& e2 = facelist::entry(entry2);
  if (loud) {
    equalsLine();
    rt::writeFree(kOut, {" ENTREE DANS ISSWXS ", e1.face, e2.face});
    equalsLine();
    altver();
    rt::writeFree(kOut, {" ISSWXS ALTVER 1 OK"});
  }
  ier = 0;
  n = 0;
  FaceListEntry& r1 = facelist::entry(facelist::representative(entry1));
  const FaceListEntry& r2 = facelist::entry(facelist::representative(entry2));
  const I4 s1 = r1.support, s2 = r2.support;
  if (loud) rt::writeFree(kOut, {" ISSWXS FONDS ", s1, s2});

  I4 stage = 0;
  bool found = false;
  if (lookup(store, r1, s2, found, n, table1, table2, ier) != 0) {
    stage = 1;
  } else if (found) {
    if (loud) rt::writeFree(kOut, {"ISSWXS:RECUPERATION DES INTERSECTIONS ", n});
  } else {
    const I4 bracket = 1, applies = 1;
    isgwxs(bracket, s1, applies, r1.uv, s2, applies, r2.uv, n, table1, table2, ier);
    if (ier == 6 || ier == 7) {
      n = 0;
      ier = 0;
    }
    if (ier != 0) {
      stage = 2;
    } else {
      if (loud) {
        if (n == 0)
          rt::writeFree(kOut, {" ISSWXS: PAS D INTERSECTION DES FONDS"});
        else
          rt::writeFree(kOut, {" ISSWXS: INTERSECTIONS CALCULEES ", n});
      }
      if (storePair(store, r1, s2, n, table1, table2, ier) != 0) stage = 1;
    }
  }
  if (stage != 0) {
    n = 0;
    trace::failure(trace::stepHundred(stage, ier), "ISSWXS;");
  }

  if (loud) {
    rt::writeFree(kOut, {"ISSWXS AVANT ALTVER 4"});
    altver();
    rt::writeFree(kOut, {"ISSWXS ALTVER 4 OK"});
    for (I4 i = 1; i <= n; ++i) {
      const I4 p1 = work::entryI4(table1.table(), i), p2 = work::entryI4(table2.table(), i);
      I4 code = 0, error = 0;
      const I4 start = -1, end = -2;
      isgcaa(p1, start, end, p2, start, end, code, error);
      if (error != 0)
        rt::writeFree(kOut, {"ISSWXS WARNING,MALAISE ISGCAA ", error, p1, p2});
      else if (code == 1)
        rt::writeFree(kOut, {"ISSWXS INTERSECTION OK ", p1, p2});
      else
        rt::writeFree(kOut, {"ISSWXS WARNING INTERSECTIONS KO ", code, p1, p2});
    }
  }
}

void isswxm(cI newFon, cI oldFon, const std::int8_t& sense, WorkTable& table, WorkArea* faceLists, WorkArea& store,
            I ier) {
  const bool loud = verbose();
  ier = 0;
  auto fail = [&](I4 stage) { trace::failure(trace::stepHundred(stage, ier), "ISSWXM;"); };
  if (!wb::exists(Entity::FON, newFon) || !wb::exists(Entity::FON, oldFon)) {
    ier = ier::kIndexOutOfRange;
    return fail(1);
  }
  const I4 snew = wb::fon(newFon).ISJEL, sold = wb::fon(oldFon).ISJEL;
  const bool opposed = (sense & 1) != 0;
  if (loud) {
    equalsLine();
    rt::writeFree(kOut, {" ENTREE DANS ISSWXM NEW OLD ", snew, sold});
    equalsLine();
    altver();
    rt::writeFree(kOut, {" ISSWXM ALTVER 1 OK"});
  }

  // Every box the face lists will read again must be there before anything moves, so that a
  // refusal leaves the work data base as it was.
  bool readable = true;
  eachEntry(faceLists, [&](I4 e) {
    const FaceListEntry& entry = facelist::entry(e);
    if (entry.support == sold && !wb::listHas(wb::isgLists.VUV, wb::fac(entry.face).I4FVUV)) readable = false;
  });
  if (!readable) {
    ier = -1;
    return fail(2);
  }

  isgwxm(snew, sold, table, ier);
  if (ier != 0) return fail(1);

  // The faces on the old support, their edges and their cutting edges.
  const I4 faces = wb::facTable().NBX, edges = wb::areTable().NBX;
  for (I4 f = 1; f <= faces; ++f) {
    FacRecord& face = wb::fac(f);
    if (face.I4FSUI < 0 || faceSupport(f) != sold) continue;
    if (loud) {
      const I4 fon = wb::are(wb::loo(face.I4FLPR).I4LAPR).I4AS1;
      rt::write(kOut,
                opposed ? "' ISSWXM LA FACE ',I5,' SUR ',I5,'(',I8,') EST MIGREE SUR ',I5,'(',I8,') INVERSION'"
                        : "' ISSWXM LA FACE ',I5,' SUR ',I5,'(',I8,') EST MIGREE SUR ',I5,'(',I8,')'",
                {f, fon, sold, newFon, snew});
    }
    if (face.IFJEL != 0) {
      face.IFJELO = face.IFJEL;
      face.IFJEL = 0;
    }
    if (opposed) face.I2FOR = I2(-face.I2FOR);
    I4 loop = 0, edge = 0, lastLoop = 0;
    for (I4 steps = 0; steps <= edges && isblva(f, loop, edge, edge) == 0; ++steps) {
      if (loud) rt::writeFree(kOut, {" ISSWXM ARETE MIGREE ", f, loop, edge});
      if (opposed && loop != lastLoop) wb::loo(loop).I2LOR = I2(-wb::loo(loop).I2LOR);
      lastLoop = loop;
      moveEdge(wb::are(edge), newFon);
    }
    const I4 cutting = face.I4FCOU;
    if (cutting > 0 && wb::exists(Entity::LOO, cutting)) {
      const I4 first = wb::loo(cutting).I4LAPR;
      I4 e = first;
      for (I4 steps = 0; wb::exists(Entity::ARE, e) && steps < edges; ++steps) {
        if (loud) rt::writeFree(kOut, {" ISSWXM COUPANTE MIGREE ", f, cutting, e});
        moveEdge(wb::are(e), newFon);
        e = wb::are(e).I4ASUI;
        if (e == first) break;
      }
    }
  }

  // The face lists and the stored pairs.
  eachEntry(faceLists, [&](I4 e) {
    FaceListEntry& entry = facelist::entry(e);
    if (entry.support == sold) {
      entry.support = snew;
      VuvBox box{};
      I4 code = 0;
      isgluv(wb::fac(entry.face).I4FVUV, box, code);
      std::memcpy(&entry.uv, &box, sizeof box);
      if (entry.representative != 0) facelist::mergeUvBox(facelist::entry(entry.representative).uv, entry.uv);
    } else if (entry.representative == 0) {
      walkChain(store, entry.pairs, [&](SupportPairRecord& p) {
        if (p.otherSupport == sold) p.otherSupport = snew;
        return true;
      });
    }
  });
}

}  // extern "C"
